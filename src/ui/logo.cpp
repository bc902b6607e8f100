/*
 * Looks for a logo under a fixed list of names, shrinks the first one that can be read to the box
 * and cuts its corners through an antialiased mask. A missing file is passed over silently, while
 * an unreadable one is reported before the next name is tried.
 */
#include "ui/logo.hpp"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "ui/lanczos.hpp"

namespace smeltwise::ui {

QImage round_corners(const QImage& image, int radius) {
  // Straight alpha is needed because the mixing below treats colour and alpha as independent
  // channels; lanczos_resize() hands over premultiplied pixels.
  const QImage src = image.convertToFormat(QImage::Format_ARGB32);
  const int w = src.width();
  const int h = src.height();

  QImage mask(w, h, QImage::Format_Grayscale8);
  mask.fill(0);
  {
    // The inner scope ends the painter before the mask's pixels are read.
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255));
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, w, h), radius, radius);
    painter.drawPath(path);
  }

  // Paste through the mask: each channel, alpha included, moves from the canvas's value towards
  // the image's in proportion to the mask.
  QImage canvas(w, h, QImage::Format_ARGB32);
  const QRgb background = qRgba(255, 255, 255, 0);
  for (int y = 0; y < h; ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
    const uchar* m = mask.constScanLine(y);
    auto* out = reinterpret_cast<QRgb*>(canvas.scanLine(y));
    for (int x = 0; x < w; ++x) {
      const int k = m[x];
      auto mix = [k](int image_value, int canvas_value) {
        // Adding 127 rounds to the nearest value: for k = 128, an opaque alpha of 255 over 0 gives
        // (32640 + 127) / 255 = 128.
        return (image_value * k + canvas_value * (255 - k) + 127) / 255;
      };
      out[x] = qRgba(mix(qRed(in[x]), qRed(background)), mix(qGreen(in[x]), qGreen(background)),
                     mix(qBlue(in[x]), qBlue(background)), mix(qAlpha(in[x]), qAlpha(background)));
    }
  }
  return canvas;
}

Logo load_logo(const QString& folder, std::ostream& console) {
  const QDir dir(folder);
  for (const char* name : LOGO_FILE_NAMES) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    if (!QFileInfo(path).isFile()) continue;

    QImageReader reader(path);
    QImage image = reader.read();
    if (image.isNull()) {
      console << "Error loading " << name << ": " << reader.errorString().toStdString()
              << std::endl;
      // If no later name loads either, the summary line below is printed as well.
      continue;
    }
    const QSize fitted = fit_within(image.size(), LOGO_BOX);
    // An image that already fits skips the filter and keeps its pixels; one of 120 x 60 becomes 60
    // x 30.
    if (fitted != image.size()) image = lanczos_resize(image, fitted);
    return Logo{round_corners(image, LOGO_CORNER_RADIUS), QString::fromLatin1(name)};
  }

  console << "No logo file found. Checked: [";
  for (std::size_t i = 0; i < LOGO_FILE_NAMES.size(); ++i) {
    console << (i ? ", '" : "'") << LOGO_FILE_NAMES[i] << "'";
  }
  console << "]" << std::endl;
  return {};
}

}  // namespace smeltwise::ui
