#pragma once

// The program's help: its own pages, compiled into the program, shown at the
// topic asked for.

#include <memory>

#include <QString>

class HelpService {
public:
    virtual ~HelpService();
    // The contents page.
    virtual void contents() = 0;
    // The keyword index, positioned at the first keyword that begins with key.
    virtual void partialKey(const QString& key) = 0;
    // How to use the help.
    virtual void helpOnHelp() = 0;
    // The topic of a help context number.
    virtual void context(int ctx) = 0;
    // The topic of a keyword.
    virtual void key(const QString& key) = 0;
};

// The help window of the program, made when first needed.
std::unique_ptr<HelpService> MakeHelpWindowService();

// The address of a help context's topic and of a keyword's, among the pages
// compiled into the program.
QString HelpContextUrl(int ctx);
QString HelpKeyUrl(const QString& key);
