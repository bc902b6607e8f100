// Downscaling with a Lanczos-3 filter (Qt's own smooth scaling is bilinear, which aliases fine
// detail such as the lettering of a logo) and the fit of a size into a square box.
#pragma once

#include <QImage>
#include <QSize>

namespace smeltwise::ui {

// The size `size` takes when it is scaled down to fit within box x box, keeping its aspect
// ratio: each side a whole number of pixels, the rounded side being whichever of its floor and
// ceiling keeps the ratio closer, never below 1. A size that already fits is returned as it is.
[[nodiscard]] QSize fit_within(QSize size, int box);

// `image` resampled to `size` with a separable Lanczos-3 filter, widened by the scale factor
// when shrinking, over premultiplied alpha so transparent pixels lend no colour to their
// neighbours. The result is in Format_ARGB32_Premultiplied; a null or empty input, or an empty
// size, gives a null image.
[[nodiscard]] QImage lanczos_resize(const QImage& image, QSize size);

}  // namespace smeltwise::ui
