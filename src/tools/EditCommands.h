#pragma once

class MainContext;

// Undo, Redo, Copy and Paste on the active document.
class EditCommands {
public:
    explicit EditCommands(MainContext& main);

    void Desfazer1Click();
    void Refazer1Click();
    void Copiar1Click();
    void Colar1Click();

private:
    MainContext& m_main;
    int m_pastedPhotos = 0; // names them "Pasted photo 1", "Pasted photo 2", ...
};
