// The browser window's place, size and columns: where it opens, how its columns fit, and what it
// keeps of them for the next run.
#include <QBoxLayout>
#include <QEvent>
#include <QHeaderView>
#include <QStyle>

#include "browser/BrowserFit.h"
#include "browser/widgets/BrowserPlacement.h"
#include "browser/widgets/BrowserTableView.h"
#include "browser/widgets/BrowserWindowWidget.h"

namespace {
// In average characters of the window's font: the widest a column grows to fit its cells, the
// size the window asks for when it remembers none, the narrowest it goes beside the main window, and
// the narrowest a text column is cut to (an address whole) before the view scrolls instead.
constexpr int kColumnCapChars = 32, kWantedChars = 170, kWantedLines = 36, kBesideMinimumChars = 90,
              kTextFloorChars = 11;

// A column's title whole, without the room the header keeps for a sort mark it may not show.
int TitleWidth(const QHeaderView& header, int column) {
    const QString title = header.model()->headerData(column, Qt::Horizontal).toString();
    const int margin = header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
    return header.fontMetrics().horizontalAdvance(title) + 4 * margin;
}
} // namespace

void BrowserWindowWidget::Present() {
    if (!isVisible()) {
        QWidget* main = ProgramMainWindow(*this);
        if (main && !main->windowIcon().isNull())
            setWindowIcon(main->windowIcon());
        WrapTopRow();
        const int beside =
            std::max(fontMetrics().averageCharWidth() * kBesideMinimumChars, minimumSizeHint().width());
        PlaceBrowserWindow(*this, WantedSize(), beside, main);
        if (m_look.maximized)
            showMaximized();
        else
            show();
        m_browser.Reload(); // the columns fit the rows read
        m_browser.Refresh();
        m_pTable->setFocus(Qt::OtherFocusReason);
        // The window's own frame is known only once the window manager has put it round the window:
        // placed again with it.
        m_placeAgainBeside = beside;
        m_placeAgainMain = main;
    } else if (isMinimized()) {
        showNormal();
    }
    raise();
    activateWindow();
}

void BrowserWindowWidget::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Made active, it has its frame; the frame may come without moving the window.
    if (event->type() != QEvent::ActivationChange || !m_placeAgainBeside || !isActiveWindow())
        return;
    const int beside = *m_placeAgainBeside;
    m_placeAgainBeside.reset();
    if (isVisible() && !isMaximized())
        PlaceBrowserWindow(*this, size(), beside, m_placeAgainMain);
}

void BrowserWindowWidget::WrapTopRow() {
    // The window's layout keeps the sizes it last worked out: told anew after each change.
    const auto setDirection = [this](QBoxLayout::Direction direction) {
        m_pTopRows->setDirection(direction);
        layout()->invalidate();
    };
    setDirection(QBoxLayout::LeftToRight);
    if (minimumSizeHint().width() > WidestBrowserWidth(*this))
        setDirection(QBoxLayout::TopToBottom);
}

QSize BrowserWindowWidget::WantedSize() const {
    if (m_look.size)
        return *m_look.size;
    const QFontMetrics metrics = fontMetrics();
    return {metrics.averageCharWidth() * kWantedChars, metrics.height() * kWantedLines};
}

void BrowserWindowWidget::FitColumns() {
    QHeaderView* header = m_pTable->horizontalHeader();
    if (!header->model())
        return;
    const int cap = fontMetrics().averageCharWidth() * kColumnCapChars;
    const int textFloor = fontMetrics().averageCharWidth() * kTextFloorChars;
    std::vector<ColumnWant> columns;
    for (int c = 0; c < kBrowserColumnCount; ++c) {
        if (auto user = m_look.widths.find(c); user != m_look.widths.end()) {
            columns.push_back({user->second, user->second, true});
            continue;
        }
        const int title = header->sectionSizeHint(c);
        const int titleFloor = std::min(title, TitleWidth(*header, c));
        if (HoldsShortWords(static_cast<BrowserColumn>(c))) {
            // The title whole and the cells, without the room for a sort mark it may not show; never
            // cut: where they do not fit beside the text columns the view scrolls.
            const int content = std::max(titleFloor, m_pTable->ContentWidth(c));
            const int wanted = std::min(content, std::max(cap, title));
            columns.push_back({wanted, wanted, false, true});
            continue;
        }
        const int content = std::max(title, m_pTable->ContentWidth(c));
        const int wanted = std::min(content, std::max(cap, title));
        columns.push_back({wanted, std::min(wanted, std::max(titleFloor, textFloor)), false, false});
    }
    const std::vector<int> widths = FitColumnWidths(columns, m_pTable->viewport()->width());
    m_bFitting = true;
    for (int c = 0; c < kBrowserColumnCount; ++c)
        header->resizeSection(c, widths[static_cast<size_t>(c)]);
    m_bFitting = false;
}

void BrowserWindowWidget::SaveLook() {
    if (m_lookFile.isEmpty())
        return;
    m_look.maximized = isMaximized();
    m_look.size = isMaximized() ? normalGeometry().size() : size();
    QString error;
    if (!SaveBrowserLook(m_lookFile, m_look, error))
        qWarning("%s", qPrintable(error)); // the window closes: nobody would see it there
}
