// The social layer's application object. This build has no social screens:
// it ends as soon as it is opened. The saved login and the trophies live in
// its data folder (VQLiveUserFiles).
#pragma once

class CVQLive {
public:
    CVQLive(void* app, void* graphics, void* resources, int lang, char* path, bool fromGame);
    ~CVQLive();

    // One frame of the layer; returns its terminate flag.
    bool Update();
    // True once the layer's last screen is gone: the frame loop then deletes it.
    bool IsTerminal() const;
    // Latest raw touch, for the layer's next frame.
    void handleTouch(float x, float y, bool pressed);

    // Saved online login, in the data folder; the password goes to the
    // credential store.
    static bool SaveUserInfo(bool remember, const char* user, const char* password, int value);
    // False when there is no saved login to read.
    static bool ReadUserInfo(char* user, int userLen, char* password, int pwdLen, int* value);
    // Marks a trophy earned in trophy.sav.
    static void NotifyTrophy(int index);

    int GetLanguage() const { return miLang; }

private:
    int miLang;
};
