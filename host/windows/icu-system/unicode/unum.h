// Windows' own ICU has one header for its whole C interface.
#pragma once
#include <icu.h>
