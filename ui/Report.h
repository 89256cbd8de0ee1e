// The report of one forecast: one A4 page in Russian, the same content on
// paper, in a PDF and as plain text.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFont>
#include <QRectF>
#include <QString>
#include <vector>

#include "sdyav/forecast_data.h"
#include "sdyav/objects_table.h"
#include "sdyav/report_content.h"

class QPainter;
class QPagedPaintDevice;
class SituationModel;

using sdyav::kReportTitle;

// The report's time as the engine takes it.
sdyav::ReportTime ReportClock(const QDateTime& time);

// The report without the picture, lines ending in "\n".
// The objects table follows when the situation has objects beyond the main
// one: at the end of the text, after the footer on paper (on the same page
// when it fits there, else over pages of its own); with the
// clock times when the details give the accident time.
using ReportObjects = std::vector<sdyav::ObjectRow>;
QString ReportText(const sdyav::ForecastData& data,
                   const sdyav::ReportDetails& details, const QDateTime& made,
                   const ReportObjects& objects = {});

// The page on a device already opened by painter, A4 with its margins set
// (see PrepareReportPage). Its picture is the zone window's: north turned
// to the situation's wind, its objects drawn on it and their table after;
// with a map open, the map round the source and the zone with them over
// it. Without a situation, the zone alone.
void PaintReport(QPainter& painter, QPagedPaintDevice& device,
                 const sdyav::ForecastData& data,
                 const sdyav::ReportDetails& details, const QDateTime& made,
                 const SituationModel* situation = nullptr);
// A4 portrait with the report's margins.
void PrepareReportPage(QPagedPaintDevice& device);

// The whole report as the bytes of a PDF file.
QByteArray ReportPdf(const sdyav::ForecastData& data,
                     const sdyav::ReportDetails& details, const QDateTime& made,
                     const SituationModel* situation = nullptr);

// The font of the report and of the saved picture.
QFont ReportFont();
