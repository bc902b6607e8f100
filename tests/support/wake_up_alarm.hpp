// A test that might block (opening a fifo with no writer) runs under a WakeUpAlarm: SIGALRM
// after five seconds and again each second, without SA_RESTART, so a blocked call returns with
// EINTR and the test fails instead of hanging. The old handler and timer come back at the end.
#pragma once

#include <sys/time.h>

#include <csignal>

namespace smeltwise::testing {

class WakeUpAlarm {
 public:
  WakeUpAlarm() {
    struct sigaction wake {};
    wake.sa_handler = [](int) {};
    ::sigaction(SIGALRM, &wake, &old_);
    struct itimerval every {
      {1, 0}, { 5, 0 }
    };
    ::setitimer(ITIMER_REAL, &every, nullptr);
  }
  ~WakeUpAlarm() {
    struct itimerval off {};
    ::setitimer(ITIMER_REAL, &off, nullptr);
    ::sigaction(SIGALRM, &old_, nullptr);
  }
  WakeUpAlarm(const WakeUpAlarm&) = delete;
  WakeUpAlarm& operator=(const WakeUpAlarm&) = delete;

 private:
  struct sigaction old_ {};
};

}  // namespace smeltwise::testing
