#include "AppSetup.h"

#include "Theme.h"

#include <QFont>
#include <QGuiApplication>
#include <QLocale>

#include <malloc.h>

void setUpApplication()
{
    // Every refresh decodes the whole book again, tens of MB of small records
    // for a large one. Keeping freed memory in the process (instead of handing
    // it back to the system and faulting it in anew) makes each refresh after
    // the first several times faster.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 32 << 20); // the largest glibc accepts

    QLocale::setDefault(QLocale(QLocale::Bengali, QLocale::Bangladesh));

    // Noto Sans Bengali shapes the conjuncts; Latin falls back to the system sans.
    QFont font(Theme::fontFamily());
    font.setPixelSize(14);
    QGuiApplication::setFont(font);

    Theme::loadIconFont();
}
