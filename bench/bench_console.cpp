// Times the console's "Open" of a table and the move to its last row:
//   bench_console <connection string> <user> <password> <select>
// Prints one line of name=value pairs:
//   first_s      click on "Open" until the first rows are painted
//   open_kib     peak resident memory (VmHWM) then
//   first_rows   rows fetched then
//   last_s       Ctrl+End in the grid until the last row is painted
//   all_kib      peak resident memory then
//   rows         rows fetched then
//   cache_bytes  bytes of the query's row cache
#include "ui/Application.h"
#include "PeakMemory.h"
#include "Unit1.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTableView>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

// Counts the grid's paints that show rows.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QTableView* v) : view_(v) { v->viewport()->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint && view_->model()->rowCount() > 0) ++paints;
        return false;
    }

private:
    QTableView* view_;
};

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Runs the loop until the grid has painted once more.
void UntilPainted(PaintWatch& w) {
    const int before = w.paints;
    while (w.paints == before) QApplication::processEvents(QEventLoop::AllEvents, 10);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s <connection string> <user> <password> <select>\n", argv[0]);
        return 2;
    }
    int qtArgc = 1;
    TApplication app(qtArgc, argv);
    app.SetTitle("Tarvel");
    app.SetArgs({"-dev"});
    TForm1 form;
    app.SetMainForm(&form);
    form.show();
    form.Edit3.SetText(argv[1]);
    form.Edit1.SetText(argv[2]);
    form.Edit2.SetText(argv[3]);
    form.Conn.Execute();
    if (!form.IBDatabase1.Connected()) return 1;
    form.Memo2.SetText(argv[4]);
    QTableView* grid = form.DBGrid1.widget();
    PaintWatch watch(grid);
    QApplication::processEvents();

    auto start = std::chrono::steady_clock::now();
    form.Button4.Click();
    UntilPainted(watch);
    const double first = Seconds(start);
    const long openKiB = PeakKiB();
    const int firstRows = form.IBQuery1.RecordCount();

    grid->setFocus();
    start = std::chrono::steady_clock::now();
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
    QApplication::sendEvent(grid, &end);
    UntilPainted(watch);
    const double last = Seconds(start);
    if (grid->currentIndex().row() != form.IBQuery1.RecordCount() - 1) {
        std::fprintf(stderr, "the last row is not the current one\n");
        return 1;
    }
    std::printf("first_s=%.4f open_kib=%ld first_rows=%d last_s=%.4f all_kib=%ld rows=%d cache_bytes=%zu\n", first,
                openKiB, firstRows, last, PeakKiB(), form.IBQuery1.RecordCount(), form.IBQuery1.CacheBytes());
    return 0;
}
