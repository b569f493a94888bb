// The order of day and month, fixed when the program is built: morvelis-us
// reads and shows month/day/year, morvelis-eu day/month/year.
#pragma once

enum date_order_kind { month_first, day_first };

#ifndef MORVELIS_DATE_ORDER
#error "the build sets MORVELIS_DATE_ORDER to month_first or day_first"
#endif
constexpr date_order_kind date_order = MORVELIS_DATE_ORDER;
