#pragma once
#include <QRectF>
#include <QString>
#include <QStringList>

class QPainter;

// Barcodes: paints a barcode of `type` ("code128", "code39", "ean13", "qrcode") for `data` into `target` (device
// pixels) as vector shapes, so it stays sharp in PDF and on the printer. Linear codes fill the
// rectangle with the digits below; QR codes keep square modules. Returns false (painting
// nothing) when the data cannot be encoded in that symbology, with the reason in `error`.
// The symbologies templates may name, as the designer offers them.
QStringList barcodeTypes();

bool paintBarcode(QPainter& painter, const QRectF& target, const QString& type, const QString& data,
                  QString* error = nullptr);
