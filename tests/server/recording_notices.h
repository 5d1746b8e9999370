// Server notices kept for inspection.
#pragma once

#include <string>
#include <vector>

#include "server/front/server_notices.h"

namespace testing_support {

class RecordingNotices : public server::ServerNotices {
public:
    void showErrorBox(std::string_view title, std::string_view text) override {
        boxes.push_back(std::string(title) + ": " + std::string(text));
    }
    void showStatusText(std::string_view text) override { statusTexts.emplace_back(text); }
    void refreshChannelRow(server::ChannelIndex) override { ++rowRefreshes; }
    void showMessageCounter(std::string_view text) override { messageCounter = text; }
    void selectChannelRow(server::ChannelIndex channel) override {
        rowSelections.push_back("select " + std::to_string(channel));
    }
    void deselectChannelRow(server::ChannelIndex channel) override {
        rowSelections.push_back("deselect " + std::to_string(channel));
    }

    std::vector<std::string> boxes;
    std::vector<std::string> statusTexts;
    int rowRefreshes = 0;
    std::vector<std::string> rowSelections;
    std::string messageCounter;
};

}  // namespace testing_support
