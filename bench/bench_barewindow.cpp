// The baseline of bench_startup: the smallest frameless Qt window of the main window's size,
// with nothing in it, timed to its first paint the same way. With --label it shows one line
// of text, which is the share of start-up that loading fonts takes.
#include "support/Args.h"
#include "support/FirstPaint.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window.resize(137, 47);
    if (bench::hasFlag(argc, argv, "--label"))
        (new QLabel(QStringLiteral("20:00"), &window))->move(88, 27);
    bench::FirstPaint probe(window);
    window.show();
    return app.exec();
}
