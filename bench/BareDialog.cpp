// The bare side of bench_start and bench_idle: a plain Qt dialog with the same widgets as the main
// window, built from a description of its template (BareDialogLayout.h writes it) with no project
// code, showing the entries of address.ini in its list, and a 100 ms timer whose slot dispatches
// what is pending once. Its menu's "Server Browser" item opens a plain window with the same
// widgets as the server browser, its table holding the same entries.
// Usage: bench_bare_dialog DESCRIPTION-FILE (address.ini is read from the working folder)
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/BareDialogLayout.h"

namespace {

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream in(line);
    std::string field;
    while (std::getline(in, field, '\t'))
        fields.push_back(field);
    return fields;
}

QString Text(const std::string& s) {
    return QString::fromStdString(s);
}

// The description and text of each address.ini entry line.
struct Entry {
    QString address, description;
};
std::vector<Entry> ReadEntries() {
    std::vector<Entry> entries;
    std::ifstream file("address.ini", std::ios::binary);
    std::string line;
    while (std::getline(file, line)) {
        const size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        const std::string value = line.substr(eq + 1);
        const size_t mark = value.rfind("0=");
        entries.push_back({Text(value.substr(0, mark)).trimmed(),
                           mark == std::string::npos ? QString() : Text(value.substr(mark + 2)).trimmed()});
    }
    return entries;
}

QWidget* BrowserWindow(const std::vector<std::string>& headers, const std::vector<Entry>& entries) {
    auto* window = new QWidget(nullptr, Qt::Window);
    window->setWindowTitle("KRL Server Browser");
    auto* filter = new QLineEdit(window);
    filter->setPlaceholderText("Filter");
    filter->setClearButtonEnabled(true);
    auto* period = new QSpinBox(window);
    period->setRange(10, 600);
    period->setValue(60);
    period->setSuffix(" s");
    auto* top = new QHBoxLayout;
    top->addWidget(filter, 1);
    top->addWidget(new QPushButton("Refresh", window));
    top->addWidget(new QCheckBox("Auto refresh", window));
    top->addWidget(period);
    top->addWidget(new QCheckBox("Alert when a server comes up", window));
    auto* model =
        new QStandardItemModel(static_cast<int>(entries.size()), static_cast<int>(headers.size()), window);
    for (size_t c = 0; c < headers.size(); ++c)
        model->setHeaderData(static_cast<int>(c), Qt::Horizontal, Text(headers[c]));
    for (size_t r = 0; r < entries.size(); ++r) {
        model->setItem(static_cast<int>(r), 1, new QStandardItem(entries[r].description));
        model->setItem(static_cast<int>(r), 2, new QStandardItem(entries[r].address));
    }
    auto* table = new QTableView(window);
    table->setModel(model);
    table->horizontalHeader()->setStretchLastSection(true);
    auto* progress = new QProgressBar(window);
    progress->setTextVisible(false);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QPushButton("Add...", window));
    bottom->addWidget(new QPushButton("Remove", window));
    bottom->addStretch(1);
    bottom->addWidget(progress);
    auto* layout = new QVBoxLayout(window);
    layout->addLayout(top);
    layout->addWidget(table, 1);
    layout->addLayout(bottom);
    layout->addWidget(new QLabel(window));
    window->resize(1060, 420);
    return window;
}

QWidget* Control(const std::vector<std::string>& f, QWidget* parent, const QPixmap& icon) {
    const std::string& kind = f[1];
    const int flags = std::stoi(f[6]);
    const QString text = f.size() > 7 ? Text(f[7]) : QString();
    QWidget* widget = nullptr;
    if (kind == "edit") {
        auto* edit = new QLineEdit(text, parent);
        edit->setFrame(flags & kBareBorder);
        edit->setReadOnly(flags & kBareReadOnly);
        widget = edit;
    } else if (kind == "static") {
        widget = new QLabel(text, parent);
    } else if (kind == "icon") {
        auto* label = new QLabel(parent);
        label->setPixmap(icon);
        widget = label;
    } else if (kind == "list") {
        auto* list = new QListWidget(parent);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setVerticalScrollBarPolicy((flags & kBareVScroll) ? Qt::ScrollBarAsNeeded
                                                                : Qt::ScrollBarAlwaysOff);
        widget = list;
    } else if (kind == "check") {
        widget = new QCheckBox(text, parent);
    } else if (kind == "push") {
        auto* button = new QPushButton(text, parent);
        button->setDefault(flags & kBareDefault);
        widget = button;
    } else if (kind == "group") {
        widget = new QGroupBox(text, parent);
    } else {
        widget = new QProgressBar(parent);
    }
    widget->setEnabled(!(flags & kBareDisabled));
    return widget;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DESCRIPTION-FILE\n", argv[0]);
        return 2;
    }
    QApplication application(argc, argv);
    std::ifstream description(argv[1]);
    if (!description) {
        std::fprintf(stderr, "bench_bare_dialog: cannot read %s\n", argv[1]);
        return 1;
    }
    const std::vector<Entry> entries = ReadEntries();
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* menuBar = new QMenuBar(&dialog);
    layout->setMenuBar(menuBar);
    auto* client = new QWidget(&dialog);
    layout->addWidget(client);
    QMenu* menu = nullptr;
    QWidget* browser = nullptr;
    QWidget* focus = nullptr;
    QListWidget* list = nullptr;
    std::vector<std::string> headers;
    QFontMetrics metrics(dialog.font());
    int unitX = 1, unitY = 1;
    QPixmap icon(32, 32);
    icon.fill(Qt::darkCyan);
    std::string line;
    while (std::getline(description, line)) {
        const std::vector<std::string> f = Fields(line);
        if (f.empty())
            continue;
        if (f[0] == "dialog" && f.size() >= 6) {
            dialog.setWindowTitle(Text(f[5]));
            dialog.setFont(QFont(Text(f[4]), std::stoi(f[3])));
            metrics = QFontMetrics(dialog.font());
            unitX = std::max(
                1,
                (metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 26 + 1) /
                    2);
            unitY = std::max(1, metrics.height());
            client->setFixedSize(std::stoi(f[1]) * unitX / 4, std::stoi(f[2]) * unitY / 8);
            dialog.setWindowIcon(QIcon(icon));
        } else if (f[0] == "menu" && f.size() >= 2) {
            menu = menuBar->addMenu(Text(f[1]));
        } else if (f[0] == "item" && f.size() < 2 && menu) {
            menu->addSeparator();
        } else if (f[0] == "item" && menu) {
            QAction* action = menu->addAction(Text(f[1]));
            if (f.size() >= 3)
                action->setShortcut(QKeySequence(Text(f[2])));
            std::string plain = f[1];
            plain.erase(std::remove(plain.begin(), plain.end(), '&'), plain.end()); // the mnemonic's mark
            if (plain.rfind("Server Browser", 0) == 0) {
                QObject::connect(action, &QAction::triggered, [&] {
                    if (!browser)
                        browser = BrowserWindow(headers, entries);
                    browser->show();
                });
            }
        } else if (f[0] == "header" && f.size() >= 2) {
            headers.push_back(f[1]);
        } else if (f[0] == "control" && f.size() >= 7) {
            QWidget* widget = Control(f, client, icon);
            widget->setGeometry(std::stoi(f[2]) * unitX / 4, std::stoi(f[3]) * unitY / 8,
                                std::stoi(f[4]) * unitX / 4, std::stoi(f[5]) * unitY / 8);
            if (f[1] == "icon")
                widget->resize(32, 32);
            if (f[1] == "group")
                widget->lower();
            if (!focus && (std::stoi(f[6]) & kBareTabStop) && widget->isEnabled())
                focus = widget;
            if (!list)
                list = qobject_cast<QListWidget*>(widget);
        } else if (f[0] == "status") {
            auto* status = new QStatusBar(client);
            status->setSizeGripEnabled(false);
            status->addWidget(new QLabel("KRL Pitlark", status), 1);
            const int height = std::max(20, status->sizeHint().height());
            status->setGeometry(0, client->height() - height, client->width(), height);
        }
    }
    if (list)
        for (const Entry& entry : entries)
            list->addItem(entry.description);
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout,
                     [] { QAbstractEventDispatcher::instance()->processEvents(QEventLoop::AllEvents); });
    timer.start(100);
    dialog.show();
    if (focus)
        focus->setFocus(Qt::TabFocusReason);
    return dialog.exec();
}
