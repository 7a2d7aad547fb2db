<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="de_DE">
<context>
    <name>VexaMFC</name>
    <message>
        <source>100</source>
        <translation>Deutsch: Wählen Sie diese Zeile für Deutsch</translation>
    </message>
</context>
</TS>
