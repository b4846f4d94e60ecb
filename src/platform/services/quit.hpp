#pragma once
// A request to end the program, read by the frame loop at the end of the frame.

namespace zb {

class QuitRequest {
  public:
    // The first request decides the exit status; later ones in the same frame change nothing.
    void request(int status = 0) {
        if (requested_) return;
        requested_ = true;
        status_ = status;
    }
    bool requested() const { return requested_; }
    int status() const { return status_; }

  private:
    bool requested_ = false;
    int status_ = 0;
};

}  // namespace zb
