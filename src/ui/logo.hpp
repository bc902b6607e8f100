// The optional logo of the main window: the first of six file names in the application folder
// that exists and loads, scaled to fit 60 x 60 and given rounded corners. Never stops start-up:
// every failure is a console line.
#pragma once

#include <QImage>
#include <QString>
#include <array>
#include <ostream>

namespace smeltwise::ui {

// "Logo..png" is kept among the names: installations and users put their logo under it.
inline constexpr std::array<const char*, 6> LOGO_FILE_NAMES{"logo.png", "logo.jpg", "logo.jpeg",
                                                            "logo.gif", "Logo.png", "Logo..png"};
inline constexpr int LOGO_BOX = 60;
inline constexpr int LOGO_CORNER_RADIUS = 10;

struct Logo {
  QImage image;  // ARGB32 with transparent rounded corners; null when no logo
  QString file_name;
};

// Tries the names in `folder` in order. Prints "Error loading {name}: {error}" for a file that
// exists but cannot be read and goes on; prints "No logo file found. Checked: [...]" when no
// name gave a logo.
[[nodiscard]] Logo load_logo(const QString& folder, std::ostream& console);

// The image on a transparent white canvas of its size, through a mask holding a filled
// rectangle with rounded corners.
[[nodiscard]] QImage round_corners(const QImage& image, int radius);

}  // namespace smeltwise::ui
