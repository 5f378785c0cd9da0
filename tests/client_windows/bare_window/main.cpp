// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// One Qt Quick window titled "Bare" with a little to draw, made from inline
// QML as a client's root would be, in the Latin font the client ships (placed
// beside the client, it finds it in data/fonts as the client does).
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQuickView>

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QFontDatabase::addApplicationFont(QGuiApplication::applicationDirPath() + u"/data/fonts/NotoSans-Regular.ttf"_s);
    QGuiApplication::setFont(QFont(u"Noto Sans"_s, 14));
    QQuickView view;
    view.setTitle(u"Bare"_s);
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(1280, 720);
    QQmlComponent component(view.engine());
    component.setData(R"(import QtQuick
Rectangle {
    gradient: Gradient { GradientStop { position: 0; color: "#e8f5ee" } GradientStop { position: 1; color: "#006a44" } }
    Text { anchors.centerIn: parent; text: "Velmora"; font.pixelSize: 48 }
})",
        QUrl(u"inline:bare.qml"_s));
    view.setContent(QUrl(u"inline:bare.qml"_s), &component, component.create());
    view.setPosition(10, 10);
    view.show();
    return app.exec();
}
