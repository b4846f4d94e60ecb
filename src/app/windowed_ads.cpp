// The player's hands on the simulated network's ads in the window: a full-screen ad takes every
// click, touch and the back key (Escape) until it closes; a click on a banner is the banner's.

#include <SDL2/SDL.h>

#include "app/runtime.hpp"
#include "app/windowed.hpp"
#include "platform/adsdk/ad_service.hpp"

namespace zb {

bool WindowedGame::adsTake(const SDL_Event& e) {
    auto* service = runtime_.engine().system<AdService>();
    ads::SimulatedAdNetwork* net = service ? service->network() : nullptr;
    if (!net) return false;
    int pw = 0, ph = 0;
    window_.pointSize(pw, ph);
    float sx = pw > 0 ? float(width_) / float(pw) : 1, sy = ph > 0 ? float(height_) / float(ph) : 1;
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button != SDL_BUTTON_LEFT) return net->fullScreenUp();
            adPointer_ = net->click(float(e.button.x) * sx, float(e.button.y) * sy);
            return adPointer_;
        case SDL_FINGERDOWN:
            adPointer_ = net->click(e.tfinger.x * float(width_), e.tfinger.y * float(height_));
            return adPointer_;
        case SDL_MOUSEBUTTONUP:
        case SDL_FINGERUP: {
            // The release of a press the ad took is the ad's too.
            bool took = adPointer_ || net->fullScreenUp();
            adPointer_ = false;
            return took;
        }
        case SDL_MOUSEMOTION:
        case SDL_FINGERMOTION:
        case SDL_MOUSEWHEEL:
            return net->fullScreenUp();
        case SDL_KEYDOWN:
            if (e.key.keysym.scancode == SDL_SCANCODE_ESCAPE || e.key.keysym.scancode == SDL_SCANCODE_AC_BACK)
                return net->back();
            return net->fullScreenUp();
        default:
            return false;
    }
}

}  // namespace zb
