// The browser window's place, size and columns: where it opens, how its columns fit, and what it
// keeps of them for the next run.
#include <QHeaderView>
#include <QStyle>

#include "browser/BrowserFit.h"
#include "browser/widgets/BrowserPlacement.h"
#include "browser/widgets/BrowserTableView.h"
#include "browser/widgets/BrowserWindowWidget.h"

namespace {
// In average characters of the window's font: the widest a column grows to fit its cells, the
// size the window asks for when it remembers none, and the narrowest it goes beside the main window.
constexpr int kColumnCapChars = 32, kWantedChars = 170, kWantedLines = 36, kBesideMinimumChars = 90;

// A column's title whole, without the room the header keeps for a sort mark it may not show.
int TitleWidth(const QHeaderView& header, int column) {
    const QString title = header.model()->headerData(column, Qt::Horizontal).toString();
    const int margin = header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
    return header.fontMetrics().horizontalAdvance(title) + 4 * margin;
}
} // namespace

void BrowserWindowWidget::Present() {
    if (!isVisible()) {
        if (QWidget* main = ProgramMainWindow(*this); main && !main->windowIcon().isNull())
            setWindowIcon(main->windowIcon());
        const int beside =
            std::max(fontMetrics().averageCharWidth() * kBesideMinimumChars, minimumSizeHint().width());
        PlaceBrowserWindow(*this, WantedSize(), beside);
        if (m_look.maximized)
            showMaximized();
        else
            show();
        m_browser.Reload(); // the columns fit the rows read
        m_browser.Refresh();
        m_pTable->setFocus(Qt::OtherFocusReason);
        // The window's own frame is known only once it is shown: placed again with it.
        QTimer::singleShot(0, this, [this, beside] {
            if (isVisible() && !isMaximized())
                PlaceBrowserWindow(*this, size(), beside);
        });
    } else if (isMinimized()) {
        showNormal();
    }
    raise();
    activateWindow();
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
    std::vector<ColumnWant> columns;
    for (int c = 0; c < kBrowserColumnCount; ++c) {
        if (auto user = m_look.widths.find(c); user != m_look.widths.end()) {
            columns.push_back({user->second, user->second, true});
            continue;
        }
        const int title = header->sectionSizeHint(c);
        const int floor = std::min(title, TitleWidth(*header, c));
        if (HoldsShortWords(static_cast<BrowserColumn>(c))) {
            // The title whole and the cells, without the room for a sort mark it may not show.
            const int content = std::max(floor, m_pTable->ContentWidth(c));
            columns.push_back({std::min(content, std::max(cap, title)), floor, false, true});
            continue;
        }
        const int content = std::max(title, m_pTable->ContentWidth(c));
        columns.push_back({std::min(content, std::max(cap, title)), floor, false, false});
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
