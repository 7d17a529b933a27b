#include "app/prefs/uninstalltools.h"
