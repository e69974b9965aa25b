#include "settings.h"

struct importer_settings_t importer_settings = {0, 15, 1, {0.0, 0.0, 0.0}};
