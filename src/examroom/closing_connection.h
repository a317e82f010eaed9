#pragma once

#include "store/connection.h"

namespace quorvex::examroom {

// Closes the connection when a piece of work ends, also when it ends with an error: the exam room's
// settings are read and written with the file closed in between.
class ClosingConnection {
  public:
    explicit ClosingConnection(store::Connection& connection) : connection_(connection) {}
    ~ClosingConnection() { connection_.close(); }
    ClosingConnection(const ClosingConnection&) = delete;
    ClosingConnection& operator=(const ClosingConnection&) = delete;

  private:
    store::Connection& connection_;
};

}  // namespace quorvex::examroom
