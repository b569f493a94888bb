/*
 * Defines the run's shared settings, all zero until written.
 */
#include "report/settings.h"

threshold_moment threshold;
char start_path[path_size];
bool path_has_wildcards;
