// Quality (render part): the global texture limit, the number of top mip levels that
// textures with a mip chain leave out when they are uploaded (0: full resolution). A
// texture takes the limit current when it is applied; the texture loaders lower it while
// they make block-compressed textures whose reduced size would not be whole blocks.
#pragma once

namespace platform::render {

class Quality {
public:
    static int MasterTextureLimit();
    // Negative values count as 0.
    static void SetMasterTextureLimit(int limit);
};

}  // namespace platform::render
