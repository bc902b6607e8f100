// The logo's image work: the fitted size, the Lanczos downscale and the rounded-corner mask.
#include <QtTest/QtTest>

#include "c_locale.hpp"
#include "ui/lanczos.hpp"
#include "ui/logo.hpp"

using smeltwise::ui::fit_within;
using smeltwise::ui::lanczos_resize;
using smeltwise::ui::round_corners;

class TestLogoImage : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { smeltwise::ui::testing::pin_c_locale(); }

  void fit_data() {
    QTest::addColumn<QSize>("in");
    QTest::addColumn<QSize>("out");
    QTest::newRow("wide") << QSize(120, 30) << QSize(60, 15);
    QTest::newRow("tall") << QSize(30, 120) << QSize(15, 60);
    QTest::newRow("fits already") << QSize(40, 40) << QSize(40, 40);
    QTest::newRow("exactly the box") << QSize(60, 60) << QSize(60, 60);
    QTest::newRow("square") << QSize(500, 500) << QSize(60, 60);
    QTest::newRow("rounded side takes the closer ratio") << QSize(61, 10) << QSize(60, 10);
    QTest::newRow("nearly square") << QSize(70, 65) << QSize(60, 56);
    QTest::newRow("a sliver keeps one pixel") << QSize(1000, 1) << QSize(60, 1);
    QTest::newRow("one side too long") << QSize(50, 70) << QSize(43, 60);
  }

  void fit() {
    QFETCH(QSize, in);
    QFETCH(QSize, out);
    QCOMPARE(fit_within(in, 60), out);
  }

  // The weights of every output pixel add up to one: a flat colour stays exactly that colour.
  void flat_colour_stays_exact() {
    QImage image(203, 97, QImage::Format_RGB32);
    image.fill(QColor(200, 30, 90));
    const QImage out = lanczos_resize(image, QSize(60, 29));
    QCOMPARE(out.size(), QSize(60, 29));
    for (int y = 0; y < out.height(); ++y)
      for (int x = 0; x < out.width(); ++x) QCOMPARE(out.pixel(x, y), qRgb(200, 30, 90));
  }

  // Transparent pixels carry a colour nobody sees; resampling over premultiplied alpha keeps it
  // out of the visible pixels next to them.
  void hidden_colour_of_transparent_pixels_does_not_bleed() {
    QImage image(120, 40, QImage::Format_ARGB32);
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 120; ++x)
        image.setPixel(x, y, x < 60 ? qRgba(255, 0, 0, 0) : qRgba(0, 0, 255, 255));
    const QImage out = lanczos_resize(image, QSize(60, 20)).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < 20; ++y) {
      for (int x = 30; x < 60; ++x) {
        const QRgb p = out.pixel(x, y);
        if (qAlpha(p) > 0) QCOMPARE(qRed(p), 0);
      }
      QCOMPARE(qAlpha(out.pixel(5, y)), 0);
      QCOMPARE(out.pixel(55, y), qRgba(0, 0, 255, 255));
    }
  }

  // A Lanczos filter keeps a thin line visible where nearest-pixel sampling would drop it.
  void thin_detail_survives() {
    QImage image(300, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < 300; ++y) image.setPixel(151, y, qRgb(0, 0, 0));
    const QImage out = lanczos_resize(image, QSize(60, 60));
    int darkest = 255;
    for (int x = 0; x < 60; ++x) darkest = std::min(darkest, qRed(out.pixel(x, 30)));
    QVERIFY2(darkest < 230, qPrintable(QString::number(darkest)));
    QCOMPARE(qRed(out.pixel(5, 30)), 255);
  }

  void rounded_corners() {
    QImage image(60, 40, QImage::Format_RGB32);
    image.fill(QColor(10, 20, 30));
    const QImage out = round_corners(image, 10);
    QCOMPARE(out.size(), QSize(60, 40));
    QCOMPARE(out.format(), QImage::Format_ARGB32);
    for (QPoint corner : {QPoint(0, 0), QPoint(59, 0), QPoint(0, 39), QPoint(59, 39)})
      QCOMPARE(out.pixel(corner), qRgba(255, 255, 255, 0));
    QCOMPARE(out.pixel(30, 20), qRgba(10, 20, 30, 255));
    QCOMPARE(out.pixel(30, 0), qRgba(10, 20, 30, 255));  // straight edges are not cut
    QCOMPARE(out.pixel(0, 20), qRgba(10, 20, 30, 255));
  }

  void null_input_gives_null() {
    QVERIFY(lanczos_resize(QImage(), QSize(10, 10)).isNull());
    QImage image(5, 5, QImage::Format_RGB32);
    QVERIFY(lanczos_resize(image, QSize(0, 3)).isNull());
  }
};

QTEST_MAIN(TestLogoImage)
#include "tst_logo_image.moc"
