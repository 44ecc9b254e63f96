/*
 * Checks the reporter that records messages instead of showing them: answers queued beforehand are
 * used first, then the default for the buttons applies, and several threads may report at once.
 */
#include "platform/MessageReporter.h"

#include <gtest/gtest.h>
#include <thread>

TEST(RecordingReporter, RecordsCaptionAndTextAndAnswersFromQueue)
{
    TRecordingReporter r;
    r.QueueAnswer(TMsgResult::Yes);
    EXPECT_TRUE(r.AskYesNo("Question", "Delete all parts?"));
    EXPECT_FALSE(r.AskYesNo("Question", "Again?")) << "an empty queue gives the default answer";
    r.Error("Out of memory!", "Program is out of allowed memory");
    // Questions are recorded too: two of them and the error make three.
    ASSERT_EQ(r.Count(), 3u);
    auto m = r.Messages();
    EXPECT_EQ(m[2].caption, "Out of memory!");
    EXPECT_EQ(m[2].kind, TMsgKind::Error);
    EXPECT_TRUE(r.Contains("allowed memory"));
    r.Clear();
    EXPECT_EQ(r.Count(), 0u);
}

TEST(RecordingReporter, DefaultAnswers)
{
    EXPECT_EQ(TMessageReporter::DefaultAnswer(TMsgButtons::Ok), TMsgResult::Ok);
    EXPECT_EQ(TMessageReporter::DefaultAnswer(TMsgButtons::OkCancel), TMsgResult::Ok);
    EXPECT_EQ(TMessageReporter::DefaultAnswer(TMsgButtons::YesNo), TMsgResult::No);
    EXPECT_EQ(TMessageReporter::DefaultAnswer(TMsgButtons::YesNoCancel), TMsgResult::No);
}

TEST(RecordingReporter, IsSafeAcrossThreads)
{
    TRecordingReporter r;
    std::vector<std::thread> ts;
    for (int t = 0; t < 4; ++t)
        ts.emplace_back([&] { for (int i = 0; i < 250; ++i) r.Message("m"); });
    for (auto& t : ts)
        t.join();
    // 4 threads with 250 messages each; a lost entry would lower the count, which is read only
    // after the joins.
    EXPECT_EQ(r.Count(), 1000u);
}
