// The "Orvane" tab.
#include "app/tab_orvane.h"

TOrvaneTab::TOrvaneTab(plat::IPanel& page) : Orvane_Tab(page) {}
