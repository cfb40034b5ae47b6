/*
 * Sorts a first status code into lost connection or ordinary failure; any code not listed, 0
 * included, is ordinary.
 */
#include "db/IBError.h"

#include <ibase.h>

bool IsConnectionLost(long errorCode) {
    switch (errorCode) {
    case isc_network_error:
    case isc_net_read_err:
    case isc_net_write_err:
    case isc_lost_db_connection:
    case isc_bad_db_handle:
    case isc_shutdown:
    case isc_att_shutdown:
        return true;
    default:
        return false;
    }
}
