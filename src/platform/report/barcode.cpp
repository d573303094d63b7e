/*
 * Encodes a text with the zint library into a list of rectangles and strings, then scales these
 * into the target and draws them with the painter. All checks and the encoding come before the
 * painter is touched, so a failure leaves the page as it was. Linear codes are stretched to the
 * target in both directions, while QR codes keep their proportions and are centred.
 */
#include "platform/report/barcode.h"

#include <QFont>
#include <QPainter>
#include <memory>

#include <zint.h>

// paintBarcode compares against these same names. A new name also needs a branch there, or it
// would be drawn as Code 128.
QStringList barcodeTypes()
{
    return {QStringLiteral("code128"), QStringLiteral("code39"), QStringLiteral("ean13"), QStringLiteral("qrcode")};
}

bool paintBarcode(QPainter& painter, const QRectF& target, const QString& type, const QString& data, QString* error)
{
    if (data.isEmpty() || target.width() <= 0 || target.height() <= 0) {
        if (error)
            *error = QStringLiteral("条码内容为空");
        return false;
    }
    // The deleter frees the symbol together with its vector on every return path, so `v` and the
    // lists below are valid only while `symbol` lives.
    std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    if (!symbol) {
        if (error)
            *error = QStringLiteral("条码无法生成");
        return false;
    }
    const bool square = type == QLatin1String("qrcode");
    symbol->symbology = square                            ? BARCODE_QRCODE
        : type == QLatin1String("ean13")                  ? BARCODE_EANX
        : type == QLatin1String("code39")                 ? BARCODE_CODE39
                                                          : BARCODE_CODE128;
    // Tells zint that the input is UTF-8, which must agree with the toUtf8() below.
    symbol->input_mode = UNICODE_MODE;
    symbol->show_hrt = square ? 0 : 1;
    const QByteArray bytes = data.toUtf8();
    const int rc = ZBarcode_Encode_and_Buffer_Vector(symbol.get(), reinterpret_cast<const unsigned char*>(bytes.constData()),
                                                     int(bytes.size()), 0);
    // Codes below ZINT_ERROR are warnings that still leave a usable symbol. The size checks also
    // protect the divisions that follow.
    if (rc >= ZINT_ERROR || !symbol->vector || symbol->vector->width <= 0 || symbol->vector->height <= 0) {
        if (error)
            *error = QStringLiteral("条码无法生成：") + QString::fromUtf8(symbol->errtxt);
        return false;
    }

    const zint_vector& v = *symbol->vector;
    double sx = target.width() / v.width;
    double sy = target.height() / v.height;
    QPointF origin = target.topLeft();
    if (square) {
        // A 50 by 50 symbol in a 200 by 100 target has scales 4 and 2. Taking 2 for both makes it
        // 100 by 100, and the origin moves right by 50 to centre it.
        sx = sy = std::min(sx, sy);
        origin += QPointF((target.width() - v.width * sx) / 2, (target.height() - v.height * sy) / 2);
    }

    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (const zint_vector_rect* r = v.rectangles; r; r = r->next) {
        // Colour 8 is white: quiet parts some symbologies draw over the bars.
        painter.setBrush(r->colour == 8 ? Qt::white : Qt::black);
        painter.drawRect(QRectF(origin.x() + r->x * sx, origin.y() + r->y * sy, r->width * sx, r->height * sy));
    }
    // The bars were drawn without a pen to keep outlines from widening them; text needs one again.
    painter.setPen(Qt::black);
    for (const zint_vector_string* s = v.strings; s; s = s->next) {
        QFont f = painter.font();
        // The font follows the vertical scale and is kept at 1 or more, because Qt refuses a pixel
        // size of 0.
        f.setPixelSize(std::max(1, int(s->fsize * sy)));
        painter.setFont(f);
        const QString text = QString::fromUtf8(reinterpret_cast<const char*>(s->text), s->length);
        // A string without a width of its own gets the width of the whole symbol.
        const double width = (s->width > 0 ? s->width : v.width) * sx;
        const double cx = origin.x() + s->x * sx;
        Qt::Alignment align = Qt::AlignHCenter;
        QRectF box(cx - width / 2, 0, width, f.pixelSize() * 1.2);
        // The string's x is its left edge for 1, its right edge for 2, and otherwise its centre.
        if (s->halign == 1) {
            align = Qt::AlignLeft;
            box.moveLeft(cx);
        } else if (s->halign == 2) {
            align = Qt::AlignRight;
            box.moveRight(cx);
        }
        // The string's y is its baseline.
        box.moveBottom(origin.y() + s->y * sy + f.pixelSize() * 0.2);
        painter.drawText(box, align | Qt::AlignBottom, text);
    }
    painter.restore();
    return true;
}
