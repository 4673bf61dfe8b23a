// The game's application object: the platform layer creates one, calls run(), then forwards the background
// and foreground events to it.
#pragma once

#include <string>

namespace engine {

enum class LanguageType { English, Chinese, French, Italian, German, Spanish, Dutch, Russian, Korean, Japanese,
                          Hungarian, Portuguese, Arabic, Other };

enum class TargetPlatform { Linux = 0, Windows = 1, Mac = 2, Android = 3, Iphone = 4, Ipad = 5 };

class Application {
public:
    Application();
    virtual ~Application();
    static Application* getInstance();

    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}
    virtual void setAnimationInterval(double seconds);
    virtual LanguageType getCurrentLanguage();
    virtual TargetPlatform getTargetPlatform() { return _platform; }

    // Calls applicationDidFinishLaunching(); returns its result.
    bool run();

    // Set by the platform layer: two-letter language code of the device, and the platform code.
    static void setLanguageCode(const std::string& code);
    static const std::string& getLanguageCode();
    static LanguageType languageFromCode(const std::string& code);
    void setTargetPlatform(TargetPlatform p) { _platform = p; }

private:
    TargetPlatform _platform = TargetPlatform::Linux;
};

} // namespace engine
