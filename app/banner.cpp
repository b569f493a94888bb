/*
 * Prints the program's fixed texts, choosing the variant by date_order, so that the name shown and
 * the date syntax agree with the order in which set_date reads its numbers.
 */
#include "app/app.h"
#include "report/date_order.h"
#include "report/output.h"

void print_banner()
{
    // The version is joined to the name as adjacent string literals, so MORVELIS_VERSION has to be
    // a literal itself.
    write_text(date_order == month_first ? "morvelis-us " MORVELIS_VERSION
                                         : "morvelis-eu " MORVELIS_VERSION);
    write_text(" - Copyright (c) 2026 the morvelis developers\n");
    write_text("*** MORVELIS - Ulsa Report based on Date, Version TANKO1.2 ***\n");
}

void print_usage()
{
    write_text("               (an ULSA info of all files >= given date/time)\n"
               "                default = 01/01/80 00:00\n"
               "syntax:\n"
               "  --- <path> ----+----------------------------------!\n"
               "                 !                                  !\n");
    // Both variants have the same width; a longer one would shift the diagram's right-hand branch
    // away from the rows printed around it.
    write_text(date_order == month_first
                   ? "                 +--- <mm/dd/yy> ---+---------------+\n"
                   : "                 +--- <dd/mm/yy> ---+---------------+\n");
    write_text("                 !                  !               !\n"
               "                 !                  +--- <hh:mm> ---+ (24-hour clock)\n"
               "                 !                                  !\n"
               "                 +------------- today --------------+ (00:00)\n"
               "\n"
               "where <path> can be either a directory name or a 'wildcard'\n");
}
