#pragma once
#include <string>
#include <utility>
#include <vector>

namespace ls::ads {

// One load request. The house network fills every request alike; keywords are kept for the shape of
// the call (and for logs).
class AdRequest {
  public:
    class Builder {
      public:
        Builder& addKeyword(std::string keyword) {
            keywords_.push_back(std::move(keyword));
            return *this;
        }
        AdRequest build() const { return AdRequest(keywords_); }

      private:
        std::vector<std::string> keywords_;
    };

    AdRequest() = default;
    const std::vector<std::string>& keywords() const { return keywords_; }

  private:
    explicit AdRequest(std::vector<std::string> keywords) : keywords_(std::move(keywords)) {}
    std::vector<std::string> keywords_;
};

}  // namespace ls::ads
