// Times one correction on a database: `bench_correction <runner|command|probe|attach> <connection string> <user> <password>`.
//   runner:  connect, then script 1 and script 3 through the runner
//   command: connect, then the whole correction command (probe, scripts, record) up to its question
//   probe:   connect, then the version probe alone (table Options into the settings list)
// Prints "seconds=<wall time> peak_kib=<peak resident memory>".
#include "ui/Application.h"
#include "ModalAnswerer.h"
#include "PeakMemory.h"
#include "Unit1.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

struct TForm1TestAccess {
    static AnsiString ReadDBVersion(TForm1& f) { return f.ReadDBVersion(); }
};

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s runner|command|probe|attach <connection string> <user> <password>\n", argv[0]);
        return 2;
    }
    const std::string mode = argv[1];
    int qtArgc = 1;
    TApplication app(qtArgc, argv);
    app.SetTitle("Tarvel");
    TForm1 form;
    form.show();
    form.Edit3.SetText(argv[2]);
    form.Edit1.SetText(argv[3]);
    form.Edit2.SetText(argv[4]);
    form.Conn.Execute();
    if (!form.IBDatabase1.Connected()) return 1;
    ModalAnswerer boxes({"&No"});
    // The command ends for the user when its question shows.
    std::chrono::steady_clock::time_point question;
    boxes.OnBox = [&](QWidget*) { question = std::chrono::steady_clock::now(); };
    const auto start = std::chrono::steady_clock::now();
    if (mode == "attach") {
        // What one attachment costs: ten disconnects and connects.
        for (int i = 0; i < 10; ++i) {
            form.Conn.Execute();
            form.Conn.Execute();
        }
    } else if (mode == "probe") {
        TForm1TestAccess::ReadDBVersion(form);
    } else if (mode == "runner") {
        form.RunScript(1);
        form.RunScript(3);
    } else {
        form.Button7.Click();
    }
    const auto end = mode == "command" ? question : std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(end - start).count();
    std::printf("seconds=%.4f peak_kib=%ld\n", seconds, PeakKiB());
    return 0;
}
