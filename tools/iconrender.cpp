// Build-time tool: draws an SVG picture into PNG files of the given sizes, so that the program
// embeds ready pictures and needs no SVG renderer when it starts.
// Usage: iconrender <source.svg> <output folder> <side>... (writes <folder>/<side>.png)

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char **argv)
{
    // No display is needed to draw into an image.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: iconrender <source.svg> <output folder> <side>...\n");
        return 2;
    }
    QSvgRenderer renderer(args.at(1));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "iconrender: cannot read %s\n", qPrintable(args.at(1)));
        return 1;
    }
    if (!QDir().mkpath(args.at(2))) {
        std::fprintf(stderr, "iconrender: cannot make %s\n", qPrintable(args.at(2)));
        return 1;
    }
    for (qsizetype i = 3; i < args.size(); ++i) {
        bool ok = false;
        const int side = args.at(i).toInt(&ok);
        if (!ok || side <= 0) {
            std::fprintf(stderr, "iconrender: not a size: %s\n", qPrintable(args.at(i)));
            return 2;
        }
        // As Qt's SVG icon engine draws: the whole picture fitted into the square.
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter, QRectF(0, 0, side, side));
        painter.end();
        const QString out = QStringLiteral("%1/%2.png").arg(args.at(2)).arg(side);
        if (!image.save(out, "PNG")) {
            std::fprintf(stderr, "iconrender: cannot write %s\n", qPrintable(out));
            return 1;
        }
    }
    return 0;
}
