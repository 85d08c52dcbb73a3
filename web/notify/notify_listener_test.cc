/*
 * Runs one list of call events through notices_of and checks which become notices, and with what
 * fields. The same test then checks past_quiet_time around its limit.
 */
#include "web/notify/notify_listener.h"

#include <gtest/gtest.h>

namespace tav::notify {
namespace {

using history::CallEvent;
using history::CallEventKind;

TEST(NotifyListener, WhatWasOnLineAtTheStartIsNoNewsButItsEndIs) {
  // Eight events give five notices. The first two have no known start and are dropped; the fourth
  // is dropped because it follows node 1's log-off directly.
  const std::vector<CallEvent> events = {
      {CallEventKind::began, 1, "Anna", "Mail", false, 100, 100, std::chrono::seconds(0)},
      {CallEventKind::free_activity, 2, "No User OnLine", "Waiting", false, 100, 100, {}},
      {CallEventKind::ended, 1, "Anna", "Mail", false, 100, 160, std::chrono::seconds(60)},
      {CallEventKind::free_activity, 1, "No User OnLine", "Mail", true, 160, 160, {}},
      {CallEventKind::began, 3, "Bob", "Chat", true, 160, 160, std::chrono::seconds(0)},
      {CallEventKind::changed, 3, "Bob", "Paging", true, 160, 170, std::chrono::seconds(10)},
      {CallEventKind::ended, 3, "Bob", "Paging", true, 160, 200, std::chrono::seconds(40)},
      {CallEventKind::free_activity, 2, "No User OnLine", "Ringing", true, 200, 200, {}},
  };
  const std::vector<Notice> notices = notices_of(events);
  ASSERT_EQ(notices.size(), 5u);
  EXPECT_EQ(notices[0].kind, NoticeKind::log_off);  // began before the start: no duration
  // The event carries 60 elapsed seconds, but they must not appear as the call's length.
  EXPECT_EQ(notices[0].duration, -1);
  EXPECT_EQ(notices[1].kind, NoticeKind::log_on);
  EXPECT_EQ(notices[1].name, "Bob");
  EXPECT_EQ(notices[2].kind, NoticeKind::activity);
  EXPECT_EQ(notices[2].activity, "Paging");
  EXPECT_EQ(notices[3].kind, NoticeKind::log_off);
  EXPECT_EQ(notices[3].duration, 40);
  // Node 2's "Ringing" also follows a log-off, but that of node 3, so it is kept.
  EXPECT_EQ(notices[4].kind, NoticeKind::activity);
  EXPECT_EQ(notices[4].activity, "Ringing");
  EXPECT_EQ(notices[4].time, 200);

  // One second below the limit is quiet and the limit itself is not; an unknown duration or a
  // log-on with 0 is never held back.
  EXPECT_FALSE(past_quiet_time({NoticeKind::log_off, 1, "A", "", kQuietSeconds - 1, 0}));
  EXPECT_TRUE(past_quiet_time({NoticeKind::log_off, 1, "A", "", kQuietSeconds, 0}));
  EXPECT_TRUE(past_quiet_time({NoticeKind::log_off, 1, "A", "", -1, 0}));
  EXPECT_TRUE(past_quiet_time({NoticeKind::log_on, 1, "A", "", 0, 0}));
}

}  // namespace
}  // namespace tav::notify
