// The social layer's full-screen text entry: a title, the text typed so far
// (masked for passwords, with a blinking cursor) and the on-screen keyboard.
// Go or the keyboard's OK copy the text into the caller's buffer, Back
// leaves it; either way the screen pops itself.
#pragma once

#include "VQLiveState.h"

class VQLiveInputBox;

class VQLiveStateEdit : public VQLiveState {
public:
    // Frames the last character of a password stays readable after it was typed.
    static constexpr int kRevealFrames = 20;
    static constexpr int kBlinkFrames = 15;
    static constexpr int kShownBytes = 512;

    // target holds the starting text and receives the result; it must have
    // room for maxLength + 1 bytes, and maxLength must stay below 511.
    VQLiveStateEdit(VQLiveStateHandler* handler, const char* title, char* target, bool password,
                    unsigned int maxLength, bool);
    ~VQLiveStateEdit() override;

    void OnMenuItemClicked(int id) override;
    bool HandleEvent(vqlive::_event event) override;
    void SwitchState() override {}
    void Paint() override;
    void UpdateAnimation() override;
    int State() override { return VQLIVE_STATE_EDIT; }
    bool IsProcess() override { return false; }

    // The accepted text.
    const char* GetText() const { return m_pBuffer; }
    // The text as painted: masked and with the cursor while it shows.
    void ShownText(char (&shown)[kShownBytes]) const;
    VQLiveInputBox* GetKeyboard() { return m_pKeyboard; }
    VQLiveMenu* GetButtons() { return m_pButtons; }

private:
    void SayLength() const;
    void BuildButtons();

    VQLiveInputBox* m_pKeyboard;
    char* m_pBuffer;
    char* m_pTitle;
    char* m_pTarget;
    unsigned int m_uMaxLength;
    bool m_bPassword;
    VQLiveMenu* m_pButtons;
};
