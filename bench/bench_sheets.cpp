// The sheets: See 21 Hairstyles from the command to the last cell painted, a
// Next Screen that fills a whole page again, and See 8 Hairstyles, with the
// sample hairstyle library (Styles4, Short and Light: 24 hairstyles) laid over
// the sample portrait. Every cell costs one GIF load and one snapshot of the
// document window. Printing a page of 21 cells to PDF: the dialog's reduced
// page and the page itself with every cell's own picture.
#include "StyleLibrary.h"
#include "app/MainWindow.h"
#include "components/printing/PicturePrinting.h"
#include "components/printing/SheetPage.h"
#include "core/Document.h"
#include "core/DocumentSource.h"
#include "sheets/SheetCommands.h"
#include "sheets/SheetWindow.h"
#include "support/TestWorkspace.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

#ifndef VELMORA_SAMPLE_PORTRAIT
#error "VELMORA_SAMPLE_PORTRAIT names the sample portrait"
#endif

namespace {

// Shared by every benchmark in this file through TheProgram. ok turns true only when the style
// folder was written and the sample portrait opened as a document; otherwise window may stay null
// and every benchmark skips.
struct Program {
    TestWorkspace ws;
    DialogRecorder dialogs;
    std::unique_ptr<MainWindow> window;
    bool ok = false;

    Program() {
        QString error;
        if (!StyleGen::WriteFolder(ws.programDir(), 3, &error)) {
            qWarning("%s", qPrintable(error));
            return;
        }
        const QString photo = ws.path(QStringLiteral("Photos/astronaut-portrait.jpg"));
        QFile::copy(QStringLiteral(VELMORA_SAMPLE_PORTRAIT), photo);
        window = std::make_unique<MainWindow>(ws.programDir());
        window->resize(1000, 760);
        window->show();
        // The document is created only after the window's FirstActivation state has cleared, so
        // the event loop is spun until then.
        while (window->state().FirstActivation)
            QApplication::processEvents();
        ok = window->CreateDocument(DocumentSource::FromFile(photo)) != nullptr;
    }

    // One round of event processing after the command, then the newest of the open sheets, or null
    // when none opened. The callers delete the sheet they get.
    SheetWindow* open(CommandId command) {
        window->command(command)->trigger();
        QApplication::processEvents(); // the cells painted
        const QList<SheetWindow*> open = window->sheets()->openSheets();
        return open.isEmpty() ? nullptr : open.constLast();
    }
};

// A function-local static, built on first use (after QApplication exists in main) and destroyed
// only after main returns.
Program& TheProgram() {
    static Program program;
    return program;
}

// Only the command and its event processing are timed; the check and the deletion run paused. The
// check looks at the cell numbered cells, e.g. cell 21 on the 21-cell page.
void OpenSheet(benchmark::State& state, CommandId command, int cells) {
    Program& p = TheProgram();
    if (!p.ok) {
        state.SkipWithError("no sample workspace");
        return;
    }
    for (auto _ : state) {
        SheetWindow* sheet = p.open(command);
        state.PauseTiming();
        if (!sheet || sheet->cellCount() != cells || !sheet->cell(cells)->isVisible()) {
            state.SkipWithError("the page was not filled");
            return;
        }
        // Each iteration opens a fresh sheet, so the one just measured is removed before the next
        // command.
        delete sheet;
        state.ResumeTiming();
    }
}

void BM_See21Hairstyles(benchmark::State& state) {
    OpenSheet(state, CommandId::See21Hairstyles, 21);
}
// Real time, because most of the cost is spent in event processing rather than on this thread's
// CPU.
BENCHMARK(BM_See21Hairstyles)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_See8Hairstyles(benchmark::State& state) {
    OpenSheet(state, CommandId::See8Hairstyles, 8);
}
BENCHMARK(BM_See8Hairstyles)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// Next Screen from the end of the library: the page starts again at 1 and fills all 21 cells.
void BM_NextScreen21(benchmark::State& state) {
    Program& p = TheProgram();
    SheetWindow* sheet = p.ok ? p.open(CommandId::See21Hairstyles) : nullptr;
    if (!sheet) {
        state.SkipWithError("no sheet");
        return;
    }
    for (auto _ : state) {
        // The first Next Screen runs paused and only sets up the end of the library; the second,
        // timed, is the one that refills the page.
        state.PauseTiming();
        sheet->ProximaTela1->trigger(); // 22 .. 24, and the page ends
        QApplication::processEvents();
        state.ResumeTiming();
        sheet->ProximaTela1->trigger();
        QApplication::processEvents();
        state.PauseTiming();
        // Button 1 showing "1" confirms the page started again from the first hairstyle.
        if (!sheet->cell(21)->isVisible() || sheet->button(1)->text() != QStringLiteral("1")) {
            state.SkipWithError("the page was not filled");
            break;
        }
        state.ResumeTiming();
    }
    // Reached after a break as well, so the sheet opened before the loop is always deleted.
    delete sheet;
}
BENCHMARK(BM_NextScreen21)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_PrintSheet21ToPdf(benchmark::State& state) {
    Program& p = TheProgram();
    SheetWindow* sheet = p.ok ? p.open(CommandId::See21Hairstyles) : nullptr;
    QTemporaryDir dir;
    if (!sheet || !dir.isValid()) {
        state.SkipWithError("no sheet");
        return;
    }
    // A4 in landscape with no margins.
    const QPageLayout landscape(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF());
    const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
    for (auto _ : state) {
        // Both the sheet's print data and the reduced picture are rebuilt on every iteration, and
        // each pass overwrites the same PDF file.
        const PicturePrinting::SheetPrint page = sheet->printedSheet();
        const QImage shown = PicturePrinting::SheetPicture(page, 1600, 9.0);
        const bool saved =
            PicturePrinting::SavePdf(pdf, shown, PicturePrinting::Settings{}, landscape,
                                     [&page](QPainter& painter, const QRectF& target, double gamma) {
                                         PicturePrinting::PaintSheet(painter, target, page, gamma);
                                     });
        if (!saved) {
            state.SkipWithError("the PDF was not written");
            break;
        }
    }
    delete sheet;
}
BENCHMARK(BM_PrintSheet21ToPdf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The main window is destroyed here, while QApplication still exists, rather than with the
    // static Program after main returns.
    TheProgram().window.reset();
    return 0;
}
