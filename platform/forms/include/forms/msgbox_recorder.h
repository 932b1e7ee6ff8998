#pragma once
// For tests: records every message box shown while it lives and answers each from a queue of
// answers (the box's default button once the queue is empty). Restores the previous handler.
#include <forms/msgbox.h>

#include <deque>
#include <vector>

namespace forms {

class MsgBoxRecorder {
public:
  MsgBoxRecorder() {
    previous_ = SetMsgBoxHandler([this](const MessageBoxRequest& request) {
      shown.push_back(request);
      if (answers.empty()) return request.defaultAnswer();
      int answer = answers.front();
      answers.pop_front();
      return answer;
    });
  }
  ~MsgBoxRecorder() { SetMsgBoxHandler(std::move(previous_)); }
  MsgBoxRecorder(const MsgBoxRecorder&) = delete;
  MsgBoxRecorder& operator=(const MsgBoxRecorder&) = delete;

  std::vector<MessageBoxRequest> shown;
  std::deque<int> answers;

private:
  MsgBoxHandler previous_;
};

}  // namespace forms
