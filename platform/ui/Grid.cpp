#include "ui/Grid.h"

#include "ui/Application.h"
#include "ui/Controls.h"
#include "internal/QtText.h"
#include "ui/WaitCursor.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>
#include <new>
#include <stdexcept>
#include <vector>

#include <sys/mman.h>

using namespace ombrix::ui::detail;

namespace {

// Rows per call while fetching everything.
constexpr int kFetchAllStep = 1000;

// The most characters of a value that a cell shows.
constexpr size_t kCellChars = kDisplayTextChars;

// Address space held back while rows are fetched and given up when memory
// runs out, so that the rows fetched so far can still be shown and the
// failure told. Untouched, it costs no memory.
class MemoryReserve {
public:
    MemoryReserve() = default;
    MemoryReserve(const MemoryReserve&) = delete;
    MemoryReserve& operator=(const MemoryReserve&) = delete;
    ~MemoryReserve() { Release(); }
    // Room for the error box, and for the view's own bookkeeping of `rows` rows.
    static size_t For(int rows) { return (size_t{64} << 20) + 16 * static_cast<size_t>(rows); }
    // False when that much cannot be had.
    bool Hold(size_t bytes) {
        if (bytes <= size_) return true;
        Release();
        void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (p == MAP_FAILED) return false;
        p_ = p;
        size_ = bytes;
        return true;
    }
    void Release() {
        if (p_) munmap(p_, size_);
        p_ = nullptr;
        size_ = 0;
    }

private:
    void* p_ = nullptr;
    size_t size_ = 0;
};

// One line of text per cell: line breaks show as spaces, long texts are cut.
QString CellText(std::string_view v) {
    const bool cut = v.size() > kCellChars;
    if (cut) v = v.substr(0, kCellChars);
    QString s = AnsiToQString(v);
    if (v.find_first_of("\r\n") != std::string_view::npos) {
        s.replace(QLatin1String("\r\n"), QLatin1String(" "));
        s.replace(QLatin1Char('\r'), QLatin1Char(' '));
        s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    }
    if (cut) s += QChar(0x2026);
    return s;
}

}  // namespace

// --- The model: the data set's fetched rows, more on demand ---

class TDBGrid::Model : public QAbstractTableModel {
public:
    explicit Model(TDBGrid& grid) : grid_(grid) {}

    // Takes the data set's columns and the rows it holds already.
    void Reset(TDataSet* ds) {
        beginResetModel();
        ds_ = ds && ds->Active() ? ds : nullptr;
        failed_ = false;
        titles_.clear();
        rightAligned_.clear();
        cols_ = rows_ = 0;
        if (ds_) {
            cols_ = ds_->FieldCount();
            for (int c = 0; c < cols_; ++c) {
                titles_.push_back(AnsiToQString(ds_->FieldName(c)));
                // Numbers are shown right-aligned.
                rightAligned_.push_back(ds_->FieldIsNumeric(c));
            }
            rows_ = cols_ ? ds_->RecordCount() : 0;
        }
        endResetModel();
    }

    TDataSet* DataSet() const { return ds_; }
    int Rows() const { return rows_; }
    int Cols() const { return cols_; }

    bool CanFetch() const { return ds_ && cols_ && !failed_ && (ds_->RecordCount() > rows_ || !ds_->Eof()); }

    // Fetches n more rows, every remaining row when n < 0. A failure shows
    // the error box once the rows that came before it are in the grid, or,
    // unless `report`, propagates.
    void Fetch(int n, bool report = true) {
        if (!CanFetch()) return;
        if (!report) {
            FetchRows(n);
            return;
        }
        // Called from inside Qt's model and view code, which no exception may leave.
        RunHandler([&] { FetchRows(n); });
    }

    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : cols_; }

    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole && role != Qt::TextAlignmentRole) return {};
        if (!ds_ || !index.isValid() || index.row() >= rows_ || index.column() >= cols_) return {};
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::AlignVCenter | (rightAligned_[static_cast<size_t>(index.column())] ? Qt::AlignRight : Qt::AlignLeft));
        return CellText(ds_->DisplayTextView(index.row(), index.column()));
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= cols_) return {};
        return titles_[static_cast<size_t>(section)];
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

    bool canFetchMore(const QModelIndex& parent) const override { return !parent.isValid() && CanFetch(); }
    void fetchMore(const QModelIndex& parent) override {
        if (!parent.isValid()) Fetch(grid_.ScreenRows());
    }

private:
    void FetchRows(int n) {
        try {
            try {
                if (n < 0) {
                    // Each batch is shown before the reserve is held for the next.
                    Reserve(kFetchAllStep);
                    ds_->FetchAll(kFetchAllStep, [this] {
                        Shown();
                        Reserve(kFetchAllStep);
                    });
                    Shown();
                } else if (const int missing = n - (ds_->RecordCount() - rows_); missing > 0) {
                    Reserve(missing);
                    ds_->FetchMore(missing);
                    Shown();
                }
            } catch (const std::bad_alloc&) {
                reserve_.Release();
                throw std::runtime_error("Out of memory");
            }
        } catch (...) {
            failed_ = true;
            Sync();
            throw;
        }
    }

    // Holds the reserve for n rows more, before they are fetched.
    void Reserve(int n) {
        if (!reserve_.Hold(MemoryReserve::For(ds_->RecordCount() + n))) throw std::bad_alloc();
    }

    // Shows the rows as soon as they are in; the view's growth comes out of the reserve.
    void Shown() {
        reserve_.Release();
        Sync();
    }

    // Shows the rows that the data set has fetched beyond the grid's.
    void Sync() {
        const int n = ds_->RecordCount();
        if (n <= rows_) return;
        beginInsertRows(QModelIndex(), rows_, n - 1);
        rows_ = n;
        endInsertRows();
    }

    TDBGrid& grid_;
    TDataSet* ds_ = nullptr;
    int rows_ = 0, cols_ = 0;
    bool failed_ = false;
    std::vector<QString> titles_;
    std::vector<bool> rightAligned_;
    MemoryReserve reserve_;
};

// --- Keys that move to the first or last row ---

class TDBGrid::Keys : public QObject {
public:
    explicit Keys(TDBGrid& grid) : grid_(grid) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() != Qt::Key_End && k->key() != Qt::Key_Home) return false;
        Model& m = *grid_.model_;
        // Ctrl moves between rows; in a grid of one column so do the keys alone.
        if (!(k->modifiers() & Qt::ControlModifier) && m.Cols() != 1) return false;
        if (k->key() == Qt::Key_End) grid_.FetchAll();
        if (m.Rows() == 0) return true;
        QTableView* v = grid_.view_;
        const int col = std::max(0, v->currentIndex().column());
        v->setCurrentIndex(m.index(k->key() == Qt::Key_End ? m.Rows() - 1 : 0, col));
        return true;
    }

private:
    TDBGrid& grid_;
};

// --- TDBGrid ---

TDBGrid::TDBGrid(QTableView* view) : view_(view), model_(std::make_unique<Model>(*this)), keys_(std::make_unique<Keys>(*this)) {
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setWordWrap(false);
    view_->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    QHeaderView* rows = view_->verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(view_->fontMetrics().height() + 4);
    view_->horizontalHeader()->setHighlightSections(false);
    view_->setModel(model_.get());
    view_->installEventFilter(keys_.get());
    QObject::connect(view_->verticalScrollBar(), &QAbstractSlider::actionTriggered, model_.get(),
                     [this](int action) { ScrollBarAction(action); });
}

TDBGrid::~TDBGrid() {
    SetDataSource(nullptr);
    view_->removeEventFilter(keys_.get());
    view_->setModel(nullptr);
}

void TDBGrid::SetDataSource(TDataSource* source) {
    if (source == source_) return;
    Relink(source_, source);
    DataSetChanged();
}

void TDBGrid::DataSourceFreed() { source_ = nullptr; }

void TDBGrid::SetEnabled(bool enabled) { SetWidgetEnabled(view_, enabled); }

bool TDBGrid::Enabled() const { return WidgetEnabled(view_); }

int TDBGrid::ScreenRows() const {
    const int rowHeight = std::max(1, view_->verticalHeader()->defaultSectionSize());
    const int height = std::max(view_->height(), view_->viewport()->height());
    return std::max(1, (height + rowHeight - 1) / rowHeight);
}

void TDBGrid::DataSetChanged() {
    model_->Reset(source_ ? source_->DataSet() : nullptr);
    if (!model_->Cols()) return;
    FitColumns();
    // The first rows come with the opening: their failure is the opening's.
    model_->Fetch(ScreenRows(), false);
    if (model_->Rows() > 0) view_->setCurrentIndex(model_->index(0, 0));
}

void TDBGrid::FetchAll() {
    if (!model_->CanFetch()) return;
    TWaitCursor wait;
    model_->Fetch(-1);
    // The scroll range follows the new rows now, not at the next layout.
    view_->doItemsLayout();
}

void TDBGrid::ScrollBarAction(int action) {
    QScrollBar* bar = view_->verticalScrollBar();
    // The thumb dragged, or sent to the bottom; a wheel also moves the slider,
    // but without holding it down.
    const bool drag = action == QAbstractSlider::SliderMove && bar->isSliderDown();
    if (!drag && action != QAbstractSlider::SliderToMaximum) return;
    if (bar->sliderPosition() < bar->maximum() || !model_->CanFetch()) return;
    FetchAll();
    bar->setSliderPosition(bar->maximum());
}

// Each column as wide as its type's values, within limits, and never
// narrower than its title.
void TDBGrid::FitColumns() {
    const QFontMetrics text = view_->fontMetrics();
    const QFontMetrics title = view_->horizontalHeader()->fontMetrics();
    const int pad = 2 * view_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view_) + 8;
    const int widest = std::max(64, view_->viewport()->width() * 3 / 4);
    const int digit = text.horizontalAdvance(QLatin1Char('0'));
    const TDataSet* ds = model_->DataSet();
    for (int c = 0; c < model_->Cols(); ++c) {
        const int chars = std::min(ds->FieldDisplayWidth(c), widest);
        const int values = std::min(chars * digit + pad, widest);
        const int titled = title.horizontalAdvance(model_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString()) + pad + 4;
        view_->setColumnWidth(c, std::max(values, titled));
    }
}
