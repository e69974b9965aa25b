/* The importer's one settings record. */
#include "settings.h"

const struct importer_settings_t loaded_importer_settings = {0, 15, 1, {0.0, 0.0, 0.0}, 0, 0};

struct importer_settings_t importer_settings = loaded_importer_settings;
