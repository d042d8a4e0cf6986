#include "platform/qt/QtMessageBox.h"

#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

#include "platform/qt/QtTranslation.h"
#include "platform/windowing/Messages.h"

namespace {

struct Choice {
    QMessageBox::StandardButton button;
    int code;
};

std::vector<Choice> ChoicesOf(UINT type) {
    constexpr UINT kAbortRetryIgnore = 0x2, kRetryCancel = 0x5;
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
    case kAbortRetryIgnore:
        return {
            {QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
    case MB_YESNOCANCEL:
        return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_YESNO:
        return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
    case kRetryCancel:
        return {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
    default:
        return {{QMessageBox::Ok, IDOK}};
    }
}

QMessageBox::Icon IconOf(UINT type) {
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// A box without a Cancel or a lone OK button cannot be dismissed: Escape and closing do nothing.
class CDismissBlocker : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            return true;
        if (event->type() == QEvent::Close) {
            event->ignore();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

// Ctrl+C, reaching the box from the button that has the focus, copies the box as a desktop's
// message box does, in plain words.
class CCopyKey : public QObject {
public:
    explicit CCopyKey(QMessageBox& box) : m_box(box) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
            QGuiApplication::clipboard()->setText(MessageBoxCopyText(m_box.windowTitle(), m_box.text()));
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QMessageBox& m_box;
};

// A box at least as wide as its caption, with room for the title bar's icon and buttons, so that
// the window manager need not cut the caption.
void WidenForCaption(QMessageBox& box) {
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    const QFontMetrics metrics(titleFont);
    const int furniture = 5 * (metrics.height() + 6);
    const int width = metrics.horizontalAdvance(box.windowTitle()) + furniture;
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Expanding),
                      grid->rowCount(), 0, 1, grid->columnCount());
}

} // namespace

QString MessageBoxCopyText(const QString& caption, const QString& text) {
    return caption + "\n\n" + text + "\n";
}

int RunMessageBox(QWidget* parent, const std::string& text, const std::string& caption, UINT type) {
    QMessageBox box(parent);
    box.setTextFormat(Qt::PlainText);
    box.setWindowTitle(ShownText(caption));
    box.setText(ShownText(text));
    box.setIcon(IconOf(type));

    const std::vector<Choice> choices = ChoicesOf(type);
    std::vector<QPushButton*> buttons;
    QPushButton* escape = nullptr;
    int escapeCode = 0;
    for (const Choice& choice : choices) {
        QPushButton* button = box.addButton(choice.button);
        buttons.push_back(button);
        if (choice.code == IDCANCEL || (choices.size() == 1 && choice.code == IDOK)) {
            escape = button;
            escapeCode = choice.code;
        }
    }
    box.setDefaultButton(buttons.front());

    CDismissBlocker blocker;
    if (escape) {
        box.setEscapeButton(escape);
    } else {
        box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        box.installEventFilter(&blocker);
    }

    CCopyKey copy(box);
    box.installEventFilter(&copy);

    WidenForCaption(box);
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i] == clicked)
            return choices[i].code;
    return escapeCode;
}
