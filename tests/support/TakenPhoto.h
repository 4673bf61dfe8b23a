// The photo a share scene takes, as its listener hears it: the scene itself keeps none.
#pragma once

#include "Classes/ShareScene.h"
#include "engine/render/Image.h"

#include <cstdint>
#include <vector>

struct TakenPhoto {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    int count = 0;

    // Listens to `share` from now on.
    void listenTo(ShareScene* share) {
        share->setPhotoListener([this](const engine::Image& photo) {
            width = photo.getWidth();
            height = photo.getHeight();
            pixels.assign(photo.getData(), photo.getData() + photo.getDataLen());
            ++count;
        });
    }
};
