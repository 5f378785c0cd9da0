#include "theme/ColorScheme.h"

ColorScheme ColorScheme::light(QRgb seed)
{
    ColorScheme s;
    s.primary = QColor::fromRgb(seed);
    return s;
}
