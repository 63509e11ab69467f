// Paints sealview's icon to a PNG file: the shapes of sealview.svg, drawn with QPainter so that the build needs
// nothing beyond Qt Gui. The program carries the PNG as its window icon (Qt reads PNG without a plugin, SVG
// only with the separate SVG plugin), and the icon theme gets it for desktops that want a fixed size.
// Usage: paint_sealview_icon OUTPUT.png SIZE

#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// sealview.svg's viewBox is 256 by 256; every coordinate below is in that box.
constexpr double viewBoxSize = 256.0;

// One QPainterPath call per SVG path command, so that the two drawings can be compared line by line.
QPainterPath outerShield() {
    // M128 18 L218 50 V118 C218 176 180 218 128 238 C76 218 38 176 38 118 V50 Z
    QPainterPath path;
    path.moveTo(128.0, 18.0);
    path.lineTo(218.0, 50.0);
    path.lineTo(218.0, 118.0);
    path.cubicTo(218.0, 176.0, 180.0, 218.0, 128.0, 238.0);
    path.cubicTo(76.0, 218.0, 38.0, 176.0, 38.0, 118.0);
    path.lineTo(38.0, 50.0);
    path.closeSubpath();
    return path;
}

QPainterPath innerRim() {
    // M128 38 L200 64 V118 C200 166 170 200 128 218 C86 200 56 166 56 118 V64 Z
    QPainterPath path;
    path.moveTo(128.0, 38.0);
    path.lineTo(200.0, 64.0);
    path.lineTo(200.0, 118.0);
    path.cubicTo(200.0, 166.0, 170.0, 200.0, 128.0, 218.0);
    path.cubicTo(86.0, 200.0, 56.0, 166.0, 56.0, 118.0);
    path.lineTo(56.0, 64.0);
    path.closeSubpath();
    return path;
}

void paintIcon(QPainter &painter) {
    painter.setRenderHint(QPainter::Antialiasing);

    // The face: light to dark green from top to bottom, with a dark green edge.
    QLinearGradient face(QPointF(0.0, 18.0), QPointF(0.0, 238.0));
    face.setColorAt(0.0, QColor(0x4c, 0xaf, 0x50));
    face.setColorAt(1.0, QColor(0x2e, 0x7d, 0x32));
    painter.setBrush(face);
    painter.setPen(QPen(QColor(0x1b, 0x5e, 0x20), 8.0, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    painter.drawPath(outerShield());

    // The rim: white at 35 % opacity, no fill.
    painter.setBrush(Qt::NoBrush);
    QColor rim(Qt::white);
    rim.setAlphaF(0.35F);
    painter.setPen(QPen(rim, 4.0, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    painter.drawPath(innerRim());

    // The check mark: M84 128 L114 158 L174 96
    painter.setPen(QPen(Qt::white, 24.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF check[] = {{84.0, 128.0}, {114.0, 158.0}, {174.0, 96.0}};
    painter.drawPolyline(check, 3);
}

} // namespace

int main(int argc, char *argv[]) {
    if (argc != 3) {
        std::fputs("usage: paint_sealview_icon OUTPUT.png SIZE\n", stderr);
        return EXIT_FAILURE;
    }
    char *end = nullptr;
    const long size = std::strtol(argv[2], &end, 10);
    if (end == argv[2] || *end != '\0' || size < 16 || size > 1024) {
        std::fprintf(stderr, "paint_sealview_icon: size must be a number from 16 to 1024, not \"%s\"\n", argv[2]);
        return EXIT_FAILURE;
    }

    QImage image(static_cast<int>(size), static_cast<int>(size), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.scale(static_cast<double>(size) / viewBoxSize, static_cast<double>(size) / viewBoxSize);
        paintIcon(painter);
    }
    if (!image.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "paint_sealview_icon: cannot write %s\n", argv[1]);
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
