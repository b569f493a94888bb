/*
 * Selects month-first dates at link time.
 */
#include "report/date_order.h"

// Const alone would be file-local; the header's extern exports it.
const date_order_kind date_order = month_first;
