<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="de_DE">
<context>
    <name>VexaAcad</name>
    <message>
        <source>100</source>
        <translation>English: Select this line for English</translation>
    </message>
    <message>
        <source>6024</source>
        <translation>VxHelpList</translation>
    </message>
    <message>
        <source>36518</source>
        <translation>A new VEXAMETRIC 10 project
New project</translation>
    </message>
</context>
</TS>
