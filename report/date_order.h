// The order of day and month, fixed when the program is linked: morvelis-us
// reads and shows month/day/year, morvelis-eu day/month/year. Each program
// links one of date_order_us.cpp and date_order_eu.cpp, the one object by
// which the two differ; everything else is compiled once for both.
#pragma once

enum date_order_kind { month_first, day_first };

extern const date_order_kind date_order;
