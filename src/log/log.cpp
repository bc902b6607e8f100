/*
 * Hands out the spdlog-backed instance as a plain Log reference.
 */
#include "log/log.hpp"

#include "log/spdlog_log.hpp"

namespace smeltwise::log {

Log& process_log() { return process_spdlog(); }

}  // namespace smeltwise::log
