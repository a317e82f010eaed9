#pragma once

#include "store/connection.h"

namespace quorvex::store {

// Closes the connection when a piece of work ends, also when it ends with an error: the features that
// keep the file closed between their reads and writes (options, settings) use it for each piece of work.
class ClosingConnection {
  public:
    explicit ClosingConnection(Connection& connection) : connection_(connection) {}
    ~ClosingConnection() { connection_.close(); }
    ClosingConnection(const ClosingConnection&) = delete;
    ClosingConnection& operator=(const ClosingConnection&) = delete;

  private:
    Connection& connection_;
};

}  // namespace quorvex::store
