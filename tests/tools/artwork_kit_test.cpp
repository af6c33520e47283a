// The artwork as the GUI kit reads it: every bitmap of a bundle's resources, looked up by
// its number, loads (no placeholder) at the size of its strip.
#include <gtest/gtest.h>

#include <string>

#include "platform/gui/bitmap.h"
#include "tools/artwork/ArtTable.h"

namespace {

TEST(ArtworkInTheKit, EveryNumberLoadsFromTheBundleResourcesAtItsStripSize) {
    const std::string previous = CBitmap::getResourceFolder();
    for (const qart::Plugin plugin : {qart::kTembrix, qart::kDovrena}) {
        const std::string folder =
            std::string(QARTTEST_BUNDLE_DIR) + "/" + qart::pluginName(plugin) + "/" + QARTTEST_RESOURCES;
        CBitmap::setResourceFolder(folder.c_str());
        int count = 0;
        for (const qart::Art& a : qart::artTable()) {
            if ((a.plugins & plugin) == 0) continue;
            CBitmap* bitmap = new CBitmap(CResourceDescription(a.number));
            EXPECT_TRUE(bitmap->isLoaded()) << qart::pluginName(plugin) << " " << a.number;
            EXPECT_EQ(bitmap->getWidth(), a.width) << a.number;
            EXPECT_EQ(bitmap->getHeight(), a.frameHeight * a.frames) << a.number;
            const std::string& path = bitmap->getSourcePath();
            EXPECT_EQ(path.substr(path.size() - 4), ".png") << a.number;
            bitmap->forget();
            ++count;
        }
        EXPECT_GT(count, 100) << qart::pluginName(plugin);
    }
    CBitmap::setResourceFolder(previous.c_str());
}

}  // namespace
