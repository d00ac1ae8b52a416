/*
 * Picks the database behind the store by the form of its location and leaves the opening, error
 * text included, to that class's own Open.
 */
#include "server/ServerStore.h"

#include "server/PostgresServerStore.h"
#include "server/SqliteServerStore.h"

namespace quistel {

std::unique_ptr<ServerStore> ServerStore::Open(const std::string& location,
                                               const StoreSettings& settings, std::string* error) {
    if (StoreSettings::IsPostgres(location))
        return PostgresServerStore::Open(location, settings, error);
    return SqliteServerStore::Open(location, settings, error);
}

}  // namespace quistel
