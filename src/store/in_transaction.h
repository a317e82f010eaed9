#pragma once

#include <sqlcipher/sqlite3.h>

#include <exception>

#include "store/connection.h"

namespace quorvex::store {

// Runs `work` in one transaction on `connection`, rolled back when it throws: all of it or none, also
// when the disk fails half-way. The first failure is the one thrown on. Inside a transaction the caller
// holds already, `work` simply runs as part of it.
template <typename Work>
auto inTransaction(Connection& connection, Work work) {
    if (sqlite3_get_autocommit(connection.engineHandle()) == 0) {
        return work();
    }
    connection.beginTransaction();
    try {
        auto result = work();
        connection.commit();
        return result;
    } catch (...) {
        try {
            connection.rollback();
        } catch (const std::exception&) {
            // The engine may have rolled back by itself already.
        }
        throw;
    }
}

}  // namespace quorvex::store
