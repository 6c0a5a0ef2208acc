// The "DB" tab.
#include "app/tab_db.h"

TDBTab::TDBTab(plat::IPanel& page) : DB_Tab(page) {}
