// A host that remembers everything the update told it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "update/UpdateHost.h"

namespace tessel::test {

class RecordingHost : public UpdateHost {
public:
    std::vector<std::string> warnings, statuses, messages, passwordQuestions;
    std::vector<bool> updating;
    int eventPumps = 0;
    std::vector<std::optional<std::string>> passwords;  // answers, in order; nothing once used up

    void warning(const std::string& text) override { warnings.push_back(text); }
    void setStatus(const std::string& text) override { statuses.push_back(text); }
    void setUpdating(bool value) override { updating.push_back(value); }
    void processMessages() override { ++eventPumps; }
    void componentMessage(const std::string& text) override { messages.push_back(text); }
    std::optional<std::string> askPassword(const std::string& entryName) override {
        passwordQuestions.push_back(entryName);
        if (passwordQuestions.size() > passwords.size())
            return std::nullopt;
        return passwords[passwordQuestions.size() - 1];
    }
};

}  // namespace tessel::test
