#pragma once

#include "bankupdate/bank_changes.h"

namespace quorvex::store {
class Connection;
}

namespace quorvex::bankupdate {

// Compares the candidate's bank file with a new bank by question id and says what moves over of the
// candidate's data (see BankChanges). Reads only. Throws StoreError.
BankChanges compareBanks(store::Connection& candidate, store::Connection& newBank);

}  // namespace quorvex::bankupdate
