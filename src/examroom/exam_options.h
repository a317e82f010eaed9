#pragma once

namespace quorvex::store {
class Connection;
}

namespace quorvex::examroom {

// The exam room's options, kept by name in the candidate's table program_option (made on first use). Each
// call opens the connection for its work and closes it, like the counts of exam_counts.h.

// 时间用完自动交卷: off unless the stored value is exactly "on" (a missing table or row, "off", or any
// other text reads as off). Throws store::StoreError when the file cannot be read.
bool readAutoHandIn(store::Connection& connection);
// Stores "on" or "off", making the table when missing. Throws store::StoreError.
void writeAutoHandIn(store::Connection& connection, bool on);

// 案例分析按真实考试规则 (caserules/case_rules.h): read and written as the hand-in option, off unless "on".
bool readCaseRules(store::Connection& connection);
void writeCaseRules(store::Connection& connection, bool on);

}  // namespace quorvex::examroom
