/*
 * Scales images with a three-lobed Lanczos filter and works out the size that fits a square box.
 * The resize runs along x and then along y, each pass using weights that make_taps prepares once
 * per output column or row. Between the passes the values stay unrounded doubles, so rounding and
 * clamping happen once, at the end.
 */
#include "ui/lanczos.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace smeltwise::ui {

namespace {

constexpr double LOBES = 3.0;

double sinc(double x) {
  // The limit at zero; the formula below would divide 0 by 0.
  if (x == 0.0) return 1.0;
  const double px = std::numbers::pi * x;
  return std::sin(px) / px;
}

double lanczos(double x) {
  if (x <= -LOBES || x >= LOBES) return 0.0;
  return sinc(x) * sinc(x / LOBES);
}

// For each output position along one axis: the first input index and normalised weights.
struct Taps {
  int first = 0;
  std::vector<double> weights;
};

// Pixel centres lie at half positions. Shrinking 4 pixels to 2 gives scale 2 and support 6; output
// 0 has its centre at 1.0, its range is cut to inputs 0 to 3, and these are weighed at -0.25,
// 0.25, 0.75 and 1.25. Both sizes must be above zero.
std::vector<Taps> make_taps(int in_size, int out_size) {
  const double scale = static_cast<double>(in_size) / out_size;
  // Shrinking widens the filter so that each input pixel counts; enlarging keeps it at its normal
  // width, since a narrower one could miss the input pixels.
  const double filter_scale = std::max(scale, 1.0);
  const double support = LOBES * filter_scale;
  std::vector<Taps> taps(static_cast<std::size_t>(out_size));
  for (int o = 0; o < out_size; ++o) {
    const double center = (o + 0.5) * scale;
    const int lo = std::max(static_cast<int>(std::floor(center - support + 0.5)), 0);
    const int hi = std::min(static_cast<int>(std::floor(center + support + 0.5)), in_size);
    Taps& t = taps[static_cast<std::size_t>(o)];
    t.first = lo;
    double sum = 0.0;
    for (int i = lo; i < hi; ++i) {
      const double w = lanczos((i - center + 0.5) / filter_scale);
      t.weights.push_back(w);
      sum += w;
    }
    // Weights cut off at the image edge no longer add up to the same total; dividing by the sum
    // keeps a plain area at its own brightness.
    if (sum != 0.0) {
      for (double& w : t.weights) w /= sum;
    }
  }
  return taps;
}

// Planar premultiplied channels A, R, G, B as doubles.
struct Planes {
  int width = 0, height = 0;
  std::vector<double> data;  // 4 * width * height, pixel-major
  double& at(int x, int y, int ch) {
    // In a plane 10 wide, channel 1 of pixel (3, 2) is at (2 * 10 + 3) * 4 + 1 = 93.
    return data[(static_cast<std::size_t>(y) * width + x) * 4 + static_cast<std::size_t>(ch)];
  }
};

}  // namespace

// Returns a size that already fits unchanged, so small images are not enlarged. Otherwise the
// longer side becomes box and the other is rounded to whichever neighbour keeps the aspect closer:
// 1000 x 300 in a box of 128 gives 38.4, and 38 wins over 39 with an error of about 0.035 against
// 0.051.
QSize fit_within(QSize size, int box) {
  const int w = size.width();
  const int h = size.height();
  if (w <= 0 || h <= 0 || (w <= box && h <= box)) return size;
  const double aspect = static_cast<double>(w) / h;
  auto closest = [](double exact, auto error) {
    const int down = static_cast<int>(std::floor(exact));
    const int up = static_cast<int>(std::ceil(exact));
    return std::max(error(down) <= error(up) ? down : up, 1);
  };
  if (aspect >= 1.0) {
    const int height = closest(box / aspect, [&](int n) {
      // Avoids a division by zero for very flat images; the zero it picks is then raised to 1 by
      // closest.
      return n == 0 ? 0.0 : std::abs(aspect - static_cast<double>(box) / n);
    });
    return {box, std::min(height, box)};
  }
  const int width =
      closest(box * aspect, [&](int n) { return std::abs(aspect - static_cast<double>(n) / box); });
  return {std::min(width, box), box};
}

QImage lanczos_resize(const QImage& image, QSize size) {
  if (image.isNull() || size.isEmpty()) return {};
  // Premultiplied colours are averaged by their opacity, so the hidden colour of transparent
  // pixels does not bleed into the edges.
  const QImage src = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const int in_w = src.width();
  const int in_h = src.height();
  const int out_w = size.width();
  const int out_h = size.height();

  Planes in{in_w, in_h, std::vector<double>(static_cast<std::size_t>(in_w) * in_h * 4)};
  for (int y = 0; y < in_h; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(src.constScanLine(y));
    for (int x = 0; x < in_w; ++x) {
      in.at(x, y, 0) = qAlpha(line[x]);
      in.at(x, y, 1) = qRed(line[x]);
      in.at(x, y, 2) = qGreen(line[x]);
      in.at(x, y, 3) = qBlue(line[x]);
    }
  }

  // Horizontal pass, then vertical.
  const std::vector<Taps> htaps = make_taps(in_w, out_w);
  // As wide as the result but still as tall as the source, because the rows are not combined yet.
  Planes mid{out_w, in_h, std::vector<double>(static_cast<std::size_t>(out_w) * in_h * 4)};
  for (int y = 0; y < in_h; ++y) {
    for (int x = 0; x < out_w; ++x) {
      const Taps& t = htaps[static_cast<std::size_t>(x)];
      for (int ch = 0; ch < 4; ++ch) {
        double acc = 0.0;
        for (std::size_t k = 0; k < t.weights.size(); ++k) {
          acc += t.weights[k] * in.at(t.first + static_cast<int>(k), y, ch);
        }
        mid.at(x, y, ch) = acc;
      }
    }
  }
  const std::vector<Taps> vtaps = make_taps(in_h, out_h);
  QImage out(out_w, out_h, QImage::Format_ARGB32_Premultiplied);
  // Rounds before clamping: -3.2 becomes 0 and 258.7 becomes 255.
  auto to_byte = [](double v) { return static_cast<int>(std::clamp(std::lround(v), 0L, 255L)); };
  for (int y = 0; y < out_h; ++y) {
    const Taps& t = vtaps[static_cast<std::size_t>(y)];
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out_w; ++x) {
      double acc[4] = {0, 0, 0, 0};
      for (std::size_t k = 0; k < t.weights.size(); ++k) {
        for (int ch = 0; ch < 4; ++ch) {
          acc[ch] += t.weights[k] * mid.at(x, t.first + static_cast<int>(k), ch);
        }
      }
      // Lanczos rings: clamp, and keep every colour within its alpha as premultiplied requires.
      const int a = to_byte(acc[0]);
      line[x] = qRgba(std::min(to_byte(acc[1]), a), std::min(to_byte(acc[2]), a),
                      std::min(to_byte(acc[3]), a), a);
    }
  }
  return out;
}

}  // namespace smeltwise::ui
